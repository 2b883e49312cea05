#pragma once

// The hourglass while the store or a report works: set on construction, back to normal
// on destruction, nesting as they nest.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
