// The views the main frame can open, by the name of their class: the program registers each
// view with the factory that makes it (a QWidget that is also a ChildView); tests register their
// own. User-interface thread only.
#pragma once

#include <functional>
#include <string>

class ChildView;

using ViewFactory = std::function<ChildView*()>;

// An empty factory takes the class out.
void RegisterView(const std::string& className, ViewFactory factory);
// A new view of the class; null when the class is not registered or its factory made none.
ChildView* CreateView(const std::string& className);
