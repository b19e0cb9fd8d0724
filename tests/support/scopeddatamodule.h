#pragma once

#include "datamodule.h"

// Makes a data module the program's `dm` for its lifetime, as the entry does
// before it creates the windows that use it.
struct ScopedDataModule {
    explicit ScopedDataModule(DataModule &d) { dm = &d; }
    ~ScopedDataModule() { dm = nullptr; }
};
