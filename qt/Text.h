#pragma once

#include <QString>

#include <string_view>

// The quiz rules' text as a QString, unit for unit. (QString::fromUtf16 would drop a leading
// byte order mark, and the rules compare texts exactly.)
inline QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}
