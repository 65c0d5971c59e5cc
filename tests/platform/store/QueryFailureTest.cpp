/*
 * Exercises the store end to end through a container opened on a file in a temporary directory.
 * Each test registers a record type before calling open, then judges the outcome by query results,
 * the context's failure flag or the error text. The flag matters because a failed count or fetch
 * returns the same zero or empty list as one that matched nothing.
 */
#include "platform/store/Container.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace dravin::store {
namespace {

class Ticket : public Record {
 public:
  static constexpr const char* kEntityName = "Ticket";
  // Every new ticket gets its own random code, so two tickets differ unless a test assigns the
  // same value.
  QUuid code = QUuid::createUuid();
  std::optional<QUuid> parent;
  QString remark;  // not stored
  static void describe(Entity<Ticket>& e) { e.field("code", &Ticket::code).field("parent", &Ticket::parent); }
};

class Badge : public Record {
 public:
  static constexpr const char* kEntityName = "Badge";
  QString id;
  static void describe(Entity<Badge>& e) { e.field("id", &Badge::id); }
};

TEST(StoreQueries, AFailedQueryIsToldApartFromAnEmptyResult) {
  test::TempDir dir;
  Container container;
  container.registerType<Ticket>();
  QString error;
  ASSERT_TRUE(container.open(dir.path(QStringLiteral("s.store")), &error)) << error.toStdString();
  Context& context = container.mainContext();
  EXPECT_EQ(context.count<Ticket>(), 0);
  EXPECT_FALSE(context.lastQueryFailed()) << "nothing found is no failure";
  EXPECT_TRUE(context.fetch<Ticket>().empty());
  EXPECT_FALSE(context.lastQueryFailed());

  // Removing the table under the open container makes the same two calls fail, with only
  // lastQueryFailed() changing from the checks above.
  ASSERT_TRUE(container.database().exec("DROP TABLE \"Ticket\""));
  EXPECT_EQ(context.count<Ticket>(), 0);
  EXPECT_TRUE(context.lastQueryFailed());
  EXPECT_TRUE(context.fetch<Ticket>().empty());
  EXPECT_TRUE(context.lastQueryFailed());
  EXPECT_TRUE(context.fetch(Fetch<Ticket>().where(&Ticket::remark, Op::IsNull)).empty());
  EXPECT_TRUE(context.lastQueryFailed()) << "a member that is no column fails the query";
}

TEST(StoreQueries, IdentifiersReadBackAndMatch) {
  test::TempDir dir;
  const QUuid code = QUuid::createUuid();
  // The inner scope destroys the first container before the file is reopened, so the values
  // checked later must come from storage.
  const QString path = dir.path(QStringLiteral("s.store"));
  {
    Container container;
    container.registerType<Ticket>();
    QString error;
    ASSERT_TRUE(container.open(path, &error));
    auto ticket = container.mainContext().create<Ticket>();
    ticket.edit()->code = code;
    ticket.edit()->parent = code;
    // This ticket keeps its random code and an empty parent: of two rows, one matches the code and
    // one has a null parent.
    container.mainContext().create<Ticket>();
    ASSERT_TRUE(container.mainContext().save());
  }
  Container container;
  container.registerType<Ticket>();
  QString error;
  ASSERT_TRUE(container.open(path, &error));
  auto found = container.mainContext().fetch(
      Fetch<Ticket>().where(&Ticket::code, Op::Equal, FieldTraits<QUuid>::get(code)));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->code, code);
  EXPECT_EQ(found[0]->parent, code);
  EXPECT_EQ(container.mainContext().count(Fetch<Ticket>().where(&Ticket::parent, Op::IsNull)), 1);
}

TEST(StoreQueries, AFieldNamedLikeTheRowIdIsRefused) {
  test::TempDir dir;
  Container container;
  container.registerType<Badge>();
  QString error;
  // The name clash surfaces when opening, not when registering the type.
  EXPECT_FALSE(container.open(dir.path(QStringLiteral("s.store")), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("Badge declares a field named id"))) << error.toStdString();
}

}  // namespace
}  // namespace dravin::store
