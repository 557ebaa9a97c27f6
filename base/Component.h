#pragma once
/// \file
/// Components with owners: an owner frees the components it owns when it goes.
#include <string>
#include <vector>

#include "base/Object.h"

/// A component with an owner: the owner destroys the components it owns when it goes, and a
/// component leaves its owner's list when it is destroyed first.
class VXLUMO_API TComponent : public TObject {
    VX_CLASS(TComponent, TObject)
public:
    /// A component owned by owner (which then destroys it), or by no one.
    explicit TComponent(TComponent* owner = nullptr);
    /// Destroys the owned components and leaves the owner's list.
    ~TComponent() override;
    TComponent(const TComponent&) = delete;            ///< Not copyable.
    TComponent& operator=(const TComponent&) = delete; ///< Not copyable.

    /// The owner, or null.
    TComponent* Owner() const { return owner_; }
    /// The component's name (empty at first).
    const std::string& Name() const { return name_; }
    /// Sets the name.
    void SetName(std::string name) { name_ = std::move(name); }
    /// The number of owned components.
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    /// Owned component index; raises std::out_of_range outside the list.
    TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }

private:
    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;
};
