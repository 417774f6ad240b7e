#include "MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

MessageBox::MessageBox(QWidget& owner) : owner(owner) {}

void MessageBox::prepare() {
    if (box) {
        return;
    }
    box = new QMessageBox(QMessageBox::Warning, QStringLiteral("tamlo"), QString(), QMessageBox::Ok,
                          &owner);
    box->setObjectName(QStringLiteral("tamlo"));
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    box->setWindowModality(Qt::ApplicationModal);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
}

void MessageBox::show(const QString& prompt) {
    prepare();
    box->setText(prompt);
    box->button(QMessageBox::Ok)->setFocus();
    box->exec();
    // Hand the keyboard back to the window, even where no window manager does it.
    owner.activateWindow();
}
