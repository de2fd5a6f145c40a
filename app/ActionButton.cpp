/*
 * Builds a push button that triggers the given action and keeps its enabled state and visibility
 * in step with the action.
 */
#include "ActionButton.h"

#include <QAction>
#include <QPushButton>

QPushButton *ActionButton(QAction *action)
{
    auto *button = new QPushButton(action->icon(), action->text());
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button is the connection's context, so these updates stop once the button is destroyed.
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    });
    return button;
}
