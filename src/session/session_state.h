// The session's global state, owned in one place: every layer's state put back to the state of a
// session that has just started, for start-up, for tests that drive whole sessions, and for the
// fuzzer between its inputs.
#pragma once

namespace zandrel {

// Builds the start-up tables once (reading the data files), then resets the session.
void InitialiseSession();

// Settings at their defaults, rational arithmetic, no variables, no pending conversions, the
// interpreter reading the console at the top command level.
void ResetSession();

}  // namespace zandrel
