// Names a failed device result in the log; passes the result through.
#pragma once

#include "platform/gfx/Device.h"

gfx::Result CheckResult(gfx::Result hr);
