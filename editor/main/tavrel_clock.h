#pragma once
// The editor's local wall clock. Everything in the shell that shows or writes
// a time reads it here, so tests can fix the moment.

#include <functional>

#include "engine/io/text_forms.h"

namespace Tavrel {

class Clock {
public:
    // Local time now, or the test's moment when a source is set.
    static engine::DateTime Now();
    static inline std::function<engine::DateTime()> source;
};

}  // namespace Tavrel
