/*
 * Keeps one map from class name to factory; registering a name again replaces its factory, and
 * creating a view looks the name up and calls what it finds.
 */
#include "zorm/shell/view_registry.h"

#include <map>
#include <utility>

namespace {

std::map<std::string, ViewFactory>& Factories()
{
    // Built on first use, so a view may register itself during static initialisation.
    static std::map<std::string, ViewFactory> factories;
    return factories;
}

}  // namespace

void RegisterView(const std::string& className, ViewFactory factory)
{
    if (factory)
        Factories()[className] = std::move(factory);
    else
        Factories().erase(className);
}

ChildView* CreateView(const std::string& className)
{
    const auto found = Factories().find(className);
    return found == Factories().end() ? nullptr : found->second();
}
