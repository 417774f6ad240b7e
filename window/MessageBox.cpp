#include "MessageBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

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
    // A dialog that is answered closes, and closing drops its native window, so that every
    // verdict would wait for a new window to be made and framed. Answering hides this one
    // instead; the window system's close box still closes it.
    if (auto* buttons = box->findChild<QDialogButtonBox*>()) {
        QObject::disconnect(buttons, nullptr, box, nullptr);
        connect(buttons, &QDialogButtonBox::clicked, box, &QWidget::hide);
    }
    box->winId();
    qApp->installEventFilter(this);
}

void MessageBox::show(const QString& prompt) {
    prepare();
    box->setText(prompt);
    QEventLoop loop;
    closed = [&loop] { loop.quit(); };
    box->show();
    box->activateWindow();
    QApplication::setActiveWindow(box);
    box->button(QMessageBox::Ok)->setFocus();
    loop.exec(QEventLoop::DialogExec);
    closed = nullptr;
    // Hand the keyboard back to the window, even where no window manager does it; but not
    // when the next message follows at once (the results come in two boxes), or the window
    // would take the focus from that box.
    QTimer::singleShot(0, &owner, [this] {
        if (!box->isVisible()) {
            owner.activateWindow();
        }
    });
}

bool MessageBox::eventFilter(QObject* target, QEvent* event) {
    if (!target->isWidgetType()) {
        return false;
    }
    if (target == box && event->type() == QEvent::Hide && closed) {
        closed(); // however the box was closed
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
