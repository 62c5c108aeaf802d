#pragma once

// Log categories of the application manager, the accounts and the contexts.
namespace cvd::logcat {

inline constexpr const char* AppManager = "app::manager";
inline constexpr const char* AccountManager = "account::manager";
inline constexpr const char* Context = "context";
inline constexpr const char* ContextController = "context::controller";

} // namespace cvd::logcat
