// The reader's two windows as design data.
#pragma once

#include "common/window_definition.h"

namespace mt::reader {

const WindowDefinition& reader_main_window();     // ReaderMainWindow
const WindowDefinition& offline_notice_window();  // OfflineNoticeWindow

}  // namespace mt::reader
