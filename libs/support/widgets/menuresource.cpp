#include "support/widgets/menuresource.h"

#include "support/widgets/controlid.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

#include <map>

namespace {

constexpr const char* kOwnerProperty = "qvsMenuOwner";

std::map<int, MenuBuilder>& Builders()
{
    static std::map<int, MenuBuilder> builders;
    return builders;
}

}  // namespace

void RegisterMenuResource(int id, MenuBuilder builder)
{
    if (builder)
        Builders()[id] = std::move(builder);
    else
        Builders().erase(id);
}

std::unique_ptr<QMenu> LoadMenuResource(int id)
{
    const auto found = Builders().find(id);
    if (found == Builders().end())
        return nullptr;
    return found->second();
}

void SetMenuOwner(QMenu& menu, QWidget* owner)
{
    menu.setProperty(kOwnerProperty, owner ? QVariant::fromValue(QPointer<QWidget>(owner)) : QVariant());
}

QWidget* MenuOwner(const QMenu& menu)
{
    for (const QWidget* widget = &menu; widget; widget = widget->parentWidget()) {
        if (!qobject_cast<const QMenu*>(widget))
            return const_cast<QWidget*>(widget)->window();
        const QVariant owner = widget->property(kOwnerProperty);
        if (owner.isValid())
            return owner.value<QPointer<QWidget>>();
    }
    return nullptr;
}

MenuCommandEvent::MenuCommandEvent(int commandId) : QEvent(EventType()), m_commandId(commandId)
{
}

QEvent::Type MenuCommandEvent::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QAction* AddMenuCommand(QMenu& menu, int commandId, const QString& text)
{
    QAction* action = menu.addAction(text);
    action->setObjectName(QString::number(commandId));
    return action;
}

bool PostMenuCommand(QWidget* owner, const QAction& action)
{
    if (!owner)
        return false;
    QCoreApplication::postEvent(owner, new MenuCommandEvent(ControlId(action)));
    return true;
}
