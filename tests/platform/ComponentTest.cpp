#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component.h"

namespace {
std::vector<std::string> journal;

class TProbe : public TComponent {
 public:
  TProbe(TComponent* owner, std::string name) : TComponent(owner), Name(std::move(name)) {}
  ~TProbe() override { journal.push_back("~" + Name); }
  void Loaded() override {
    TComponent::Loaded();
    journal.push_back("Loaded " + Name);
  }
  TComponent* Peer = nullptr;
  std::string Name;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == TOperation::opRemove && c == Peer) Peer = nullptr;
  }
};
}  // namespace

TEST(Component, OwnerLoadsInCreationOrderAndDestroysWhatItOwns) {
  journal.clear();
  auto* form = new TProbe(nullptr, "form");
  new TProbe(form, "a");
  auto* b = new TProbe(form, "b");
  EXPECT_TRUE(b->IsLoading());
  form->LoadOwnedComponents();
  EXPECT_FALSE(b->IsLoading());
  EXPECT_EQ(form->GetComponentCount(), 2);
  delete form;
  EXPECT_EQ(journal, (std::vector<std::string>{"Loaded a", "Loaded b", "~form", "~b", "~a"}));
}

TEST(Component, ReferenceIsClearedWhenTheReferencedComponentGoes) {
  TProbe form(nullptr, "form");
  auto* target = new TProbe(&form, "target");
  auto* holder = new TProbe(&form, "holder");
  holder->Peer = target;
  delete target;  // a sibling: the owner passes the news on
  EXPECT_EQ(holder->Peer, nullptr);

  TProbe other(nullptr, "other");
  auto* far = new TProbe(nullptr, "far");
  other.Peer = far;
  far->FreeNotification(&other);
  delete far;  // not a sibling: only the free notification tells
  EXPECT_EQ(other.Peer, nullptr);
}

TEST(Component, ListenerDestroyedFirstIsNotCalledLater) {
  auto* target = new TProbe(nullptr, "target");
  {
    TProbe listener(nullptr, "listener");
    target->FreeNotification(&listener);
  }
  delete target;  // must not touch the gone listener
  SUCCEED();
}
