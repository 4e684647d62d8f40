#include "zorm/shell/core/resource_model.h"

#include "support/syserrx.h"

namespace {

// A local static is built on first use, so a factory can be installed even during static
// initialisation.
ResourceModelFactory& Factory()
{
    static ResourceModelFactory factory;
    return factory;
}

bool Refuse()
{
    SYSERR_PRINT(3, "%s", NoResourceModel::kNoModelText);
    return false;
}

}  // namespace

void SetResourceModelFactory(ResourceModelFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<ResourceModel> MakeResourceModel()
{
    const ResourceModelFactory& factory = Factory();
    // Calling an empty std::function would throw, hence the test.
    return factory ? factory() : nullptr;
}

bool NoResourceModel::CanDeleteConsole(int)
{
    return Refuse();
}

bool NoResourceModel::CanDeleteVik(int, int)
{
    return Refuse();
}

bool NoResourceModel::CanDeleteIOModule(int, int)
{
    return Refuse();
}

bool NoResourceModel::CanMakeVikSingle(int, int, bool)
{
    return Refuse();
}

bool NoResourceModel::CanChangeVikCircuit(int, int, int, int, bool)
{
    return Refuse();
}

bool NoResourceModel::ChannelsAllowCircuitKind(int, int, int, int, int, int)
{
    return Refuse();
}
