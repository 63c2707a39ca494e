#pragma once

#include <QString>

namespace strovik {

// Main window captions; every one begins with two blanks.
inline const QString kCaptionStart = QStringLiteral("  Расчет стержневых конструкций - МКЭ. ");
inline const QString kCaptionProjectPrefix =
    QStringLiteral("  Расчет стержневых конструкций - МКЭ. Проект: ");
inline const QString kCaptionSchemeSuffix = QStringLiteral(". Схема");
inline const QString kCaptionEmptied =
    QStringLiteral("  Расчет стержневых конструкций - МКЭ. Проект: - пуст. Загрузите данные");

// A diagram asked for while drawing is off in the settings.
inline constexpr const char *kDrawingOffDiagramMessage =
    "Рисование схем и эпюр отключено в настройках: эпюра не построена.";

} // namespace strovik
