#pragma once

#include "platform.h"

#include <memory>

// Installs a new platform of a test's kind and returns it (owned by Platform).
template <class P>
P &installPlatform()
{
    auto p = std::make_unique<P>();
    P &ref = *p;
    Platform::install(std::move(p));
    return ref;
}
