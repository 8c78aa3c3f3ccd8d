#pragma once
#include <vector>

enum class TOperation { opInsert, opRemove };

// What the programs rely on of the class library's components: an owner that destroys
// what it owns, the load step after all properties are set, and a notification when a
// referenced component goes away.
class TComponent {
 public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* GetOwner() const { return FOwner; }
  int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* GetComponent(int index) const { return FComponents[index]; }
  bool IsLoading() const { return FLoading; }
  bool IsDestroying() const { return FDestroying; }

  // Called once all properties and cross-references of the form are set.
  virtual void Loaded();
  // Asks for Notification(this, opRemove) on `component` when this one is destroyed.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // The load step of a form: Loaded on each owned component in creation order.
  void LoadOwnedComponents();

 protected:
  virtual void Notification(TComponent* component, TOperation operation);

 private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  TComponent* FOwner;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  bool FLoading = true;
  bool FDestroying = false;
};
