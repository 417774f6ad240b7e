#pragma once

#include "FormDescription.h"
#include "QuizWindow.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <QStyle>

// What keeps a caption of the form from showing whole, control by control: a font other than
// the form's, or a caption wider than its control's room (a button's less its margins) or taller
// than the control. Empty when every caption shows whole.
inline QStringList captionProblems(const QuizWindow& window) {
    QStringList problems;
    for (const ControlRow& row : form1Description.controls) {
        if (!row.caption) {
            continue;
        }
        QWidget* control = window.control(QString::fromLatin1(row.name));
        const QString name = QString::fromLatin1(row.name);
        const QString family = QFontInfo(control->font()).family();
        if (family != QStringLiteral("Liberation Sans")) {
            problems << QStringLiteral("%1: in %2, not the form's font").arg(name, family);
        }
        const QFontMetrics metrics(control->font());
        int room = control->width();
        if (row.kind == ControlKind::Button) {
            room -= 2 * control->style()->pixelMetric(QStyle::PM_ButtonMargin);
        }
        const QString caption = QString::fromUtf16(row.caption);
        if (metrics.horizontalAdvance(caption) > room || metrics.height() > control->height()) {
            problems << QStringLiteral("%1: %2 × %3 px needed, %4 × %5 px there")
                            .arg(name)
                            .arg(metrics.horizontalAdvance(caption))
                            .arg(metrics.height())
                            .arg(room)
                            .arg(control->height());
        }
    }
    return problems;
}
