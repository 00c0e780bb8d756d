// The telescope's state for the length of a run, put back as a new process
// has it: no alignment, no pointing model, the encoder box not set up, and
// the pad's speed, the N-star plot scales and the encoder page's refresh rows
// as the forms first show them. The form harness's ResetProgramState calls it;
// the telescope tests, which run without the harness, call it before each test
// (tests/scope/fresh_state.cpp).
#pragma once

void ResetTelescopeState();
