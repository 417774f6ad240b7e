#pragma once

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// Watches for message boxes while a test acts on the window: records what each box shows
// and closes it the way a user would, so the action that opened it can return.
class BoxWatcher : public QObject {
public:
    // KeyToWindow: Enter reaches the window instead, as when it is typed before the window
    // manager has moved the focus to the box.
    enum class CloseBy { Ok, Enter, Escape, CloseBox, KeyToWindow };

    struct Shown {
        QString title, text;
        QMessageBox::Icon icon;
        bool iconShown;
        qsizetype buttons;
        bool okIsDefault;
        QWidget* owner;
    };

    CloseBy closeBy = CloseBy::Ok;
    // Runs while each box is open, before it is closed.
    std::function<void(QMessageBox&)> whileOpen;
    QList<Shown> shown;
    // Set when a box stayed open although it was asked to close; the box is then forced shut.
    bool failedToClose = false;

    BoxWatcher() {
        qApp->installEventFilter(this);
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, &BoxWatcher::poll);
        timer.start();
    }

    QStringList texts() const {
        QStringList out;
        for (const Shown& s : shown) {
            out << s.text;
        }
        return out;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(object)) {
            opened = static_cast<QMessageBox*>(object);
            attempts = 0;
        }
        return false;
    }

private:
    void poll() {
        QMessageBox* box = opened;
        if (!box || !box->isVisible()) {
            return;
        }
        if (attempts++ > 0) {
            if (attempts > 200) {
                failedToClose = true;
                opened = nullptr;
                box->done(0);
            }
            return;
        }
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        shown.append({box->windowTitle(), box->text(), box->icon(), !box->iconPixmap().isNull(),
                      box->buttons().size(), ok && box->defaultButton() == ok,
                      box->parentWidget()});
        if (whileOpen) {
            whileOpen(*box);
        }
        QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
        switch (closeBy) {
        case CloseBy::Ok:
            QTest::mouseClick(ok, Qt::LeftButton);
            break;
        case CloseBy::Enter:
            QTest::keyClick(focus, Qt::Key_Return);
            break;
        case CloseBy::Escape:
            QTest::keyClick(focus, Qt::Key_Escape);
            break;
        case CloseBy::CloseBox:
            box->close();
            break;
        case CloseBy::KeyToWindow:
            QTest::keyClick(box->parentWidget()->focusWidget(), Qt::Key_Return);
            break;
        }
    }

    QTimer timer;
    QMessageBox* opened = nullptr;
    int attempts = 0;
};
