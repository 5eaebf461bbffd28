#pragma once

namespace orvane::lang {

// The built-in Simplified Chinese translation, ":/lang/zh-CN.qm" with its source
// ":/lang/zh-CN.ts". The collection is registered when the program starts; these register
// it again or take it away.
void qInitResources();
void qCleanupResources();

} // namespace orvane::lang
