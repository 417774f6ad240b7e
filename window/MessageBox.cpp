#include "MessageBox.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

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
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    qApp->installEventFilter(this);
}

void MessageBox::show(const QString& prompt) {
    prepare();
    box->setText(prompt);
    QEventLoop loop;
    connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
    box->show();
    box->activateWindow();
    box->button(QMessageBox::Ok)->setFocus();
    loop.exec(QEventLoop::DialogExec);
    // Hand the keyboard back to the window, even where no window manager does it.
    owner.activateWindow();
}

bool MessageBox::eventFilter(QObject* target, QEvent* event) {
    if (!target->isWidgetType()) {
        return false;
    }
    QWidget* window = static_cast<QWidget*>(target)->window();
    const bool open = box->isVisible();
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        QWidget* to = nullptr;
        if (open && window == &owner) {
            to = box->focusWidget() ? box->focusWidget() : box;
        } else if (!open && window == box) {
            to = owner.focusWidget() ? owner.focusWidget() : &owner;
        }
        if (!to) {
            return false;
        }
        const std::unique_ptr<QKeyEvent> copy(static_cast<QKeyEvent*>(event)->clone());
        QCoreApplication::sendEvent(to, copy.get());
        return true;
    }
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
        // While the box is open, the window takes no input and cannot be closed.
        if (open && window == &owner) {
            event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}
