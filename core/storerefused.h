#pragma once

#include "versiaerror.h"

// A form the archive can't store as it is: the text names the field. Database errors
// come as DbError.
struct StoreRefused : VersiaError {
    using VersiaError::VersiaError;
};
