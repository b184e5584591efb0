#pragma once

#include "MessDlgs/CancelCaption.h"
#include "MessDlgs/messdlgs_export.h"

#include <QChar>
#include <QString>

#include <functional>

class QObject;

namespace MessDlgs {

/// Called for each character typed into the text field, with the field as
/// sender. Setting key to the null character drops the keystroke; changing it
/// types the new character instead. An empty function counts as absent.
using TKeyPressEvent = std::function<void(QObject *sender, QChar &key)>;

inline constexpr int InputQueryMaxLength = 255;

/// Modal input query. Returns true when the user confirms with OK; value is
/// replaced by the field's text only then. A password character other than a
/// space masks the field.
MESSDLGS_EXPORT bool InputQueryEx(const QString &caption, const QString &prompt, QString &value,
                  DialogLanguage language, const TKeyPressEvent &onKeyPress = {},
                  QChar passwordChar = QLatin1Char(' '));

/// The form the program uses: Bulgarian Cancel caption, no handler, no mask.
MESSDLGS_EXPORT bool InputQueryBg(const QString &caption, const QString &prompt, QString &value);

} // namespace MessDlgs
