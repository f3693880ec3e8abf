#pragma once
// The whole public interface of libframetide.
#include "frametide/Error.h"
#include "frametide/Frames.h"
#include "frametide/ID3v2.h"
#include "frametide/TempFiles.h"
