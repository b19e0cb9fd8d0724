#pragma once

#include <functional>

// Runs a database step for a screen: a failure goes to the standard error box
// with the server's text, and the answer is false.
bool dbStep(const std::function<void()> &step);

class DbError;

// Runs a store for a screen: a value refused before the store shows its warning;
// a database error is the screen's own to tell, through onError. False on either.
bool storeStep(const std::function<void()> &store, const std::function<void(const DbError &)> &onError);
