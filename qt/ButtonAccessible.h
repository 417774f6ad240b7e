#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// A push button of the quiz window as screen readers meet it: a button named by its caption
// whose press action presses it at once.
//
// The toolkit's own press action animates a click and carries it out a tenth of a second later,
// so a press made while a box is open would be decided after the box was answered, and one made
// just before a key would be carried out after the key. Here a press is decided when it is
// made, as a click by the mouse or the keyboard is.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QAbstractButton* button);

    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QAbstractButton* button() const;
};

// The accessibility factory for the quiz window's push buttons.
QAccessibleInterface* accessibleForQuizButton(const QString& className, QObject* object);
