#include "Component.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : FOwner(nullptr) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  FDestroying = true;
  // Everyone who holds a pointer to us drops it before we go.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    std::erase(other->FFreeNotifies, this);
    other->Notification(this, TOperation::opRemove);
  }
  // Owned components go last-created first, as the class library destroys them.
  while (!FComponents.empty()) delete FComponents.back();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::Loaded() { FLoading = false; }

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(component);
    component->FFreeNotifies.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  std::erase(FFreeNotifies, component);
  std::erase(component->FFreeNotifies, this);
}

void TComponent::LoadOwnedComponents() {
  // Copy: a Loaded handler may create further components.
  const std::vector<TComponent*> loading = FComponents;
  for (TComponent* c : loading) c->Loaded();
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // Siblings hear of each other's removal through their owner, as on a form.
  if (operation == TOperation::opRemove && !FDestroying) {
    for (TComponent* c : FComponents)
      if (c != component) c->Notification(component, operation);
  }
}

void TComponent::InsertComponent(TComponent* component) {
  FComponents.push_back(component);
  component->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* component) {
  std::erase(FComponents, component);
  component->FOwner = nullptr;
  if (!FDestroying) Notification(component, TOperation::opRemove);
}
