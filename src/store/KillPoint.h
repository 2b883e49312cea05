#pragma once

// A moment in a long copy where the tests end the process as a power cut would
// (TURFWISE_KILL_AT=moment, or moment:N for its Nth passing), to prove that what the
// copy leaves behind is never half done. Without that variable it does nothing.
void KillPoint(const char *moment);
