#pragma once

#include <QString>

#include <array>

// The label sheet's settings, in section ReportCustomization of the settings file: the labels layout
// applies them to the label design, the label sheet dialog shows and changes them, the configuration
// reads and writes them. Each is known by its index; a setting added here is read, kept, written and
// handed to the layout and the dialog with the others.
namespace labelsheet {

enum LabelSheetSettingIndex { kTopOffset, kLeftOffset, kVerticalPitch, kInternalTopOffset, kLabelSheetSettings };

// The key of each setting in the settings file, by index.
inline constexpr std::array<const char*, kLabelSheetSettings> kLabelSheetKeys
    = { "StickRepTopOffset", "StickRepLeftOffset", "StickRepHeight", "StickRepInternalTopOffset" };

inline QString labelSheetKey(int setting) { return QString::fromLatin1(kLabelSheetKeys[setting]); }

// The settings as the file holds them: texts, by index; the layout reads them as numbers of its sheet.
using LabelSheetTexts = std::array<QString, kLabelSheetSettings>;

} // namespace labelsheet
