#pragma once

#include <string>
#include <string_view>

namespace platform {

// What the game may ask about the device it runs on.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // The system language as a name: "Japanese", "English", "Korean", "ChineseSimplified",
    // "ChineseTraditional", "Spanish", "Portuguese", another language's English name, or "Unknown".
    virtual std::string Language() const = 0;
    virtual std::string ProductName() const = 0;
    virtual std::string PackageIdentifier() const = 0;
    virtual bool SupportsVibration() const = 0;
    // Whether the game runs in the Android front end, whose device services are reached through the
    // Android bridge.
    virtual bool IsAndroid() const = 0;

    // Maps a locale such as "ja_JP.UTF-8", "zh-Hant", "zh_TW" or "pt-BR" to a language name.
    static std::string LanguageNameOfLocale(std::string_view locale);
    // The operating system's preferred language as a name ("Unknown" when it gives none).
    static std::string OperatingSystemLanguage();
    // The first locale of LANG and then LANGUAGE's colon-separated list, without its encoding or
    // modifier and skipping "C"; empty when there is none.
    static std::string PreferredLocale(const char* lang, const char* languageList);
};

// Fixed answers, for headless runs, tests and the desktop (which fills them at start-up).
class FixedSystemInfo final : public SystemInfo {
public:
    FixedSystemInfo(std::string language, std::string productName, std::string packageIdentifier,
                    bool supportsVibration)
        : language_(std::move(language)),
          productName_(std::move(productName)),
          packageIdentifier_(std::move(packageIdentifier)),
          supportsVibration_(supportsVibration) {}

    std::string Language() const override { return language_; }
    std::string ProductName() const override { return productName_; }
    std::string PackageIdentifier() const override { return packageIdentifier_; }
    bool SupportsVibration() const override { return supportsVibration_; }
    bool IsAndroid() const override { return android_; }

    void SetLanguage(std::string language) { language_ = std::move(language); }
    void SetSupportsVibration(bool supports) { supportsVibration_ = supports; }
    // Tests of the Android paths stand in for the Android front end with this.
    void SetAndroid(bool android) { android_ = android; }

private:
    std::string language_;
    std::string productName_;
    std::string packageIdentifier_;
    bool supportsVibration_;
#ifdef __ANDROID__
    bool android_ = true;
#else
    bool android_ = false;
#endif
};

}  // namespace platform
