#pragma once

#include "FormDescription.h"

#include <QHash>
#include <QString>

class QWidget;

// Creates the controls of a form description as children of `window`, in tab order, at their
// pixel positions, and returns them by name.
QHash<QString, QWidget*> buildForm(QWidget& window, const FormDescription& form);
