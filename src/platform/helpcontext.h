#pragma once

// A window declares the help topic that F1 opens inside it by a dynamic property, so that windows
// in any folder can take part without depending on the help viewer of the application shell.

#include <QObject>
#include <QVariant>

namespace strovik {

inline constexpr char kHelpContextProperty[] = "helpContext";

// The help contexts of the program's windows.
namespace helpcontext {
inline constexpr int kMainWindow = 101;
inline constexpr int kEpurMenu = 18;
inline constexpr int kDataViewer = 17;
inline constexpr int kKeyboardEntry = 20;
inline constexpr int kNodeTable = 12;
inline constexpr int kStiffnessTable = 13;
inline constexpr int kElementTable = 14;
inline constexpr int kSupportTable = 15;
inline constexpr int kLoadTable = 16;
inline constexpr int kSettings = 19;
inline constexpr int kMeshGenerator = 2;
inline constexpr int kDiagrams = 21;
} // namespace helpcontext

// Works on widgets, menus and menu actions alike.
inline void setHelpContext(QObject *object, int context) {
    object->setProperty(kHelpContextProperty, context);
}

// 0 when the object declares no context.
inline int helpContextOf(const QObject *object) {
    return object ? object->property(kHelpContextProperty).toInt() : 0;
}

} // namespace strovik
