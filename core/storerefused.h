#pragma once

#include <QString>

// A value the fields can't store: the message names the field. Database errors
// come as DbError.
struct StoreRefused {
    QString message;
};
