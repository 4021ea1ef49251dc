#include "engine/core/log.h"

int main() {
    engine::Log::Info("yuvo");
    return 0;
}
