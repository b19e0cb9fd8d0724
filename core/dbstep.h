#pragma once

#include <functional>

// Runs a database step for a screen: a failure goes to the standard error box
// with the server's text, and the answer is false.
bool dbStep(const std::function<void()> &step);
