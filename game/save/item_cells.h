#pragma once
// The bag's and the storage's cells as a save holds them ("Bag" with
// "ActiveSlots", "Storage" with "TotalSlots"): one "Slot" record per cell,
// { "Ident" "null", "Count" "0" } when empty, { "ObjName", "Ident", "Count" }
// when filled.

#include <string>
#include <vector>

namespace ProjectHalcyra {

struct SavedItemCell {
    int cell = 0;
    std::string objName;  // the template's name under "GameItems/"
    std::string ident;
    int count = 0;
};

struct SavedItemCells {
    int activeCells = 0;
    std::vector<SavedItemCell> filled;  // by cell, ascending
};

}  // namespace ProjectHalcyra
