#pragma once

// The public interface of tarnlib in one include.

#include "platform/cairn/box.h"
#include "platform/cairn/path.h"
#include "platform/fellbase/codefile.h"
#include "platform/fellbase/control.h"
#include "platform/fellbase/element.h"
#include "platform/fellbase/exception.h"
#include "platform/fellbase/file.h"
#include "platform/fellbase/stream.h"
#include "tarn/codes/code.h"
#include "tarn/codes/codefile.h"
#include "tarn/codes/codelist.h"
#include "tarn/codes/group.h"
#include "tarn/frame/list.h"
#include "tarn/model/attrib.h"
#include "tarn/model/data.h"
#include "tarn/util/codestring.h"
#include "tarn/version.h"
