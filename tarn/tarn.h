#pragma once

// The public interface of tarnlib in one include.

#include "platform/cairn/box.h"
#include "platform/cairn/path.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/element.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/file.h"
#include "platform/fellbase/stream.h"
#include "tarn/frame/list.h"
#include "tarn/model/attrib.h"
#include "tarn/model/data.h"
#include "tarn/model/node.h"
#include "tarn/model/point.h"
#include "tarn/model/pointlist.h"
#include "tarn/util/codestring.h"
#include "tarn/util/sort.h"
#include "tarn/version.h"
