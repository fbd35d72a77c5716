# The Qt and standard headers that every drawing library parses, precompiled once a build: parsing Qt's painting
# headers was about four fifths of each compile of the framework and the client. The platform, the framework's
# libraries, the client's and the gallery reuse it with
#
#   target_precompile_headers(<target> REUSE_FROM qingli_qt_pch)
#
# The header is made with Qt Core's and Gui's macros only: a target that also links Qt Widgets (the platform, the
# members' forms) may reuse it, since the headers here never look at QT_WIDGETS_LIB.
add_library(qingli_qt_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/QtPrecompiledHeader.cpp)
target_link_libraries(qingli_qt_pch PRIVATE Qt6::Gui)
target_precompile_headers(qingli_qt_pch PRIVATE
  <QFont> <QFontMetricsF> <QImage> <QPainter> <QPainterPath> <QRectF> <QRegion> <QString> <QWindow>
  <algorithm> <array> <cmath> <cstdint> <functional> <memory> <mutex> <optional> <span> <string> <string_view>
  <vector>
)
