#pragma once

#include <QProxyStyle>

// The desktop's own style, with the message box drawn from the program's own means: its
// warning sign is painted here, and its OK button carries no icon.
//
// The style's stock icons are image files whose format the toolkit finds out by asking every
// image plugin it has; that loads the SVG library and the plugins into the program (about a
// megabyte) for two small pictures.
class QuizStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
