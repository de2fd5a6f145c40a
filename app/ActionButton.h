// A push button that runs an action and follows its caption, picture,
// enabled state and visibility.
#pragma once

class QAction;
class QPushButton;

QPushButton *ActionButton(QAction *action);
