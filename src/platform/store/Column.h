#pragma once

#include <array>
#include <cstring>
#include <type_traits>
#include <typeindex>

namespace dravin::store {

class Record;

// A column of a record, named by the member that holds it: a stored member
// (`&Word::lemma`), a member of a value the record holds (`&Word::definition`
// with `&WordDefinition::meaning`), the function of a computed column
// (`&Word::lemmaKey`), a to-one (`&Capture::word`), or the row id
// (`&Record::persistentId`). A fetch that names a member the record type
// does not have does not compile; the declaration (`describe`) tells which
// column a member is.
//
// Two names are the same column when they are the same member: the member
// pointers' type and value.
class Column {
 public:
  Column() = default;

  template <class P>
    requires std::is_member_pointer_v<P>
  static Column of(P member) {
    Column c(typeid(P));
    c.put(member, 0);
    return c;
  }
  template <class P, class Q>
    requires std::is_member_pointer_v<P> && std::is_member_pointer_v<Q>
  static Column of(P value, Q member) {
    Column c(typeid(Nested<P, Q>));
    c.put(value, 0);
    c.put(member, sizeof(P));
    return c;
  }
  // The row id, which every record has.
  static Column rowId();

  bool operator==(const Column& other) const { return type_ == other.type_ && bits_ == other.bits_; }

 private:
  template <class P, class Q>
  struct Nested {};
  static constexpr size_t kBits = 32;

  explicit Column(std::type_index type) : type_(type) {}
  template <class P>
  void put(P member, size_t at) {
    static_assert(sizeof(P) <= kBits / 2, "a member pointer larger than the store expects");
    std::memcpy(bits_.data() + at, &member, sizeof(P));
  }

  std::type_index type_ = typeid(void);
  std::array<unsigned char, kBits> bits_{};
};

}  // namespace dravin::store
