#pragma once

namespace dravin {

namespace store {
class Container;
}

// Registers the notebook's fourteen record types in their fixed order
// (the order of the store file's tables). Before the container opens.
// Also appends the notebook's migrations, in order.
void registerNotebookTypes(store::Container& container);

}  // namespace dravin
