#pragma once

namespace tt::decorate {

// Registers the module's layout component types ("FurnitureItem", "FurnitureItemChild",
// "LanguageText"); safe to call more than once.
void RegisterDecorateLayoutComponents();

}  // namespace tt::decorate
