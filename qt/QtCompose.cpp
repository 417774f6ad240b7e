/*
 * Normalizes UTF-16 text through a temporary QString.
 */
#include "QtCompose.h"

#include <QString>

std::u16string qtCompose(std::u16string_view text) {
    // The QString borrows `text` uncopied; the result owns its characters.
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()))
        .normalized(QString::NormalizationForm_C)
        .toStdU16String();
}
