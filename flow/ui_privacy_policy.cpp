/*
 * Puts a privacy policy into a text label, formatted with a studio name and a contact address. The
 * constructor fills the policy field with the long built-in text, and a value set later through
 * that field takes its place. One form of Set takes the name and address from the studio settings,
 * the other from its caller; both end in Show, where the label is checked and written. Nothing
 * here shows the policy by itself: the label keeps its old text until one of the Set forms is
 * called.
 */
#include "flow/ui_privacy_policy.h"

#include "economy/studio_settings.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/ui/text.h"

namespace game {

namespace {

// The shipped policy. It names the studio only as "the studio" and points to the contact
// address shown beside it, so it holds no format items and must hold no braces.
constexpr std::string_view kPrivacyPolicy = R"policy(
PRIVACY POLICY

Last updated: the date of the current version of this game.

This privacy policy explains what information this game and the services it works with collect while you play, why that information is collected, how it is used and shared, how long it is kept, and what choices you have. It applies to this game on every device it is offered for, and to the support we give you by e-mail. Please read it carefully. By installing or playing the game you confirm that you have read this policy. If you do not agree with it, please do not install or use the game, and remove it from your device.

1. WHO WE ARE

The game is made and published by the studio named in the credits of the game and on its store page. In this policy "we", "us" and "our" mean that studio, and "you" means the person who plays the game. We are responsible for the information described in this policy, except where a partner that we name below decides for itself how it uses the information it receives; in that case the partner's own privacy policy applies to that use.

2. THE SHORT VERSION

The game does not ask you to create an account, and it does not ask for your name, your postal address, your telephone number or your photographs. Your progress, your settings and your in-game currency are stored on your own device. To show advertisements, to count how the game is played, to keep leaderboards and to find and fix crashes, the game works with partners who receive technical information about your device and about how you use the game, including advertising identifiers. You can limit the use of advertising identifiers in the settings of your device at any time, and you can ask us about the information we hold about you by writing to the contact address shown on this page.

3. INFORMATION STORED ON YOUR DEVICE

The game keeps a small store of values on your device so that you can carry on where you stopped. It holds, for example, the levels you have unlocked and the stars you have earned, the weapons and the upgrades you have bought, the number of cubes you have collected, your best scores and times, your chosen difficulty, your sound and control settings, the sensitivity of the camera and of movement, whether you have finished the tutorial, whether you have already been asked to rate the game, and counters such as the number of rewarded videos you have watched and the time you have played today. These values never leave your device by themselves. They are removed when you remove the game, or when you clear the game's data in the settings of your device. We cannot restore them for you, because we do not keep a copy.

4. INFORMATION COLLECTED WHEN YOU PLAY

When the game runs it may collect, and pass to the partners named below, the following kinds of information:

a) Device information: the maker and model of your device, the version of its operating system, the language and region settings, the size and resolution of the screen, the amount of memory, the type of network connection, the name of your mobile network operator, and the time zone.

b) Identifiers: the advertising identifier of your device, an identifier that the game or a partner creates for this installation, and, where the operating system provides one, an identifier for the vendor of the game. These identifiers do not contain your name, and you can reset the advertising identifier in the settings of your device.

c) Network information: the internet protocol address from which your device connects. We use it only to derive an approximate country or region, for example to choose which advertisements may be shown where you are, and we do not use it to find your precise location. The game does not use the satellite positioning of your device.

d) Game events: the levels you start, finish or leave, the mode and the difficulty you play, the time you take, the weapons you use and buy, the power-ups and rewards you take, the advertisements you are offered, watch, skip or close, the buttons of the menus you press, and the number of times you die or continue.

e) Diagnostic information: when the game stops unexpectedly or an error occurs, a report may be sent with the state of the game at that moment, the device information above and the time of the event. Such reports help us to find faults and to make the game run better on your device.

5. ADVERTISING

The game is free to play and is paid for by advertising. Advertisements are shown by advertising networks that we work with, either between levels, as a banner, or as a video that you choose to watch in return for a reward such as cubes, ammunition or a second chance in a level. To decide which advertisement to show, to limit how often you see the same one, to measure whether an advertisement was seen and to prevent fraud, these networks receive the device information, the identifiers and the network information described above, and information about the advertisements shown to you. Depending on your choices and the law that applies where you live, the networks may show you advertisements based on your interests, which they infer from your use of this game and of other applications and websites. You can turn off advertising based on your interests in the settings of your device, usually under the privacy or advertising section, where you can also reset your advertising identifier. When you do so you will still see advertisements, but they will no longer be chosen on the basis of your interests. We do not control the content of every advertisement. If you see an advertisement that you find inappropriate, please tell us at the contact address shown on this page so that we can ask the network to remove it.

6. ANALYTICS

To understand how the game is played, which levels are too hard or too easy, where players stop playing, and whether a change we made works as intended, the game sends the game events described above to analytics services. We look at this information in summary form, for example as the share of players who finish a level, and not to follow any single player. The analytics services process the information for us under their own terms and may use it to improve their services.

7. LEADERBOARDS AND GAME SERVICES

If you choose to sign in to the game service of your device, the game may show your place on the leaderboards of the levels and may report your scores there. The game service then shows the name and the picture of your game-service profile together with your scores, to you and, depending on the settings of your profile, to other players. Signing in is optional; you can play every level without it, and you can sign out in the settings of the game service at any time. The game service is run by the maker of your device's platform, whose own privacy policy applies to it.

8. REMOTE SETTINGS

From time to time the game downloads settings from our servers or from the servers of our partners, for example a message from the developers, the balance of the levels, or the order in which advertising networks are asked for an advertisement. To do so your device connects to those servers, which therefore receive the network information described above. The files downloaded in this way contain no information about you.

9. CUSTOMER SUPPORT AND FEEDBACK

If you write to us, for example through the feedback button of the game or at the contact address shown on this page, we receive your e-mail address and whatever you choose to tell us. The feedback message that the game prepares for you contains the identifier, the version and the build code of the game, so that we know which version you play; you can remove these lines before you send the message. We use your message only to answer you and to improve the game, and we delete it when it is no longer needed for that.

10. PLAY-TIME LIMITS AND AGE CHECKS

Where the law of the region in which the game is offered requires it, the game may limit the time that young players can play each day and may ask the publishing service that distributes the game to check the age of the player. In that case the publishing service, and not the game, asks for the information it needs, and its own privacy policy applies. The game receives only whether play is allowed and how much time is left, and keeps on your device the time you have played today.

11. PERMISSIONS

The game asks the operating system only for the permissions it needs to run: access to the internet and to the state of the network, so that it can load advertisements and settings and send the information described above, and, on some devices, permission to keep the screen on while you play. The game does not ask for access to your contacts, your calendar, your camera, your microphone, your files or your precise location. If a future version needs another permission, your device will ask you first, and you may refuse it.

12. REWARDS, CUBES AND PURCHASES

Cubes, weapons, upgrades, power-ups and daily rewards are part of the game and have no value outside it. They are earned by playing or by watching rewarded videos, and they are stored on your device only. When you watch a rewarded video, the advertising network tells the game that the video was completed so that the game can give you the reward; it does not tell the game anything else about you. If a later version of the game offers purchases with real money, they are handled by the store of your platform, and we receive only a confirmation of the purchase, never the details of your means of payment.

13. COOKIES AND SIMILAR TECHNOLOGIES

The game itself does not use cookies. Our partners may use identifiers, small files and similar technologies on your device, inside the game or in the pages that an advertisement opens, to remember your choices, to count how often an advertisement has been shown and to measure its results. You can manage these technologies with the settings of your device and of your browser.

14. WHY WE USE THE INFORMATION

We use the information described above to provide the game and its features, to keep your progress and your settings, to show advertisements and to give you the rewards you chose to earn, to understand and improve the game, to find and fix faults, to prevent cheating and fraud, to answer your questions, and to comply with the law. Where the law requires a legal basis for these uses, we rely on our legitimate interest in offering, financing and improving a free game, on your consent where it is required, in particular for advertising based on your interests, and on our legal obligations.

15. WHO RECEIVES THE INFORMATION

We share information only with the partners that help us to offer the game: advertising networks and the services that decide between them, analytics and crash-reporting services, the game service of your platform, the publishing service that distributes the game, and the companies that host our servers. We may also disclose information if the law requires it, to protect the rights, the property or the safety of our players, of us or of others, or as part of a sale or a merger of our business, in which case the information remains protected by this policy. We do not sell information that identifies you to anyone.

16. TRANSFERS ABROAD

Our partners may process information in countries other than the one in which you live, where the law may protect information less strictly. Where the law requires it, such transfers are made under safeguards that the law accepts, such as standard contractual clauses.

17. HOW LONG INFORMATION IS KEPT

Information stored on your device is kept until you remove the game or clear its data. Information received by our partners is kept for as long as their own policies state. Information that we receive ourselves, such as your messages to support, is kept only as long as it is needed for the purpose for which it was collected, and then deleted or made anonymous.

18. CHILDREN

The game is meant for a general audience. We do not knowingly collect information that identifies a child below the age set by the law of the child's country without the consent of a parent. If you are a parent and believe that your child has given us such information, please write to us at the contact address shown on this page and we will delete it. Where the game knows that a player is a child, it asks the advertising networks to treat the requests as coming from a child, which turns off advertising based on interests.

19. SECURITY

We and our partners take reasonable technical and organisational measures to protect information against loss, misuse and unauthorised access, for example by sending it over encrypted connections. No method of transmission over the internet and no method of storage is completely secure, however, and we cannot guarantee absolute security.

20. YOUR CHOICES AND RIGHTS

You can limit advertising based on your interests and reset your advertising identifier in the settings of your device. You can stop all collection of information by the game by removing it from your device. Depending on where you live, you may have the right to ask us what information we hold about you, to have it corrected or deleted, to restrict or object to its use, to receive it in a form that you can take elsewhere, and to withdraw a consent you gave, without affecting what was done before you withdrew it. Because the game does not ask who you are, we may need you to give us the advertising identifier of your device, or another detail of the installation, so that we can find the information that relates to you. To use any of these rights, write to us at the contact address shown on this page. You also have the right to complain to the authority that supervises data protection where you live.

21. NOTICES FOR PARTICULAR REGIONS

If you live in a region whose law gives you particular rights over the information described here, such as the right to know which categories of information were disclosed to others in the past year, the right to opt out of the sharing of information for advertising, or the right not to be treated differently for using your rights, you may use those rights by writing to the contact address shown on this page. We will not refuse you the game, charge you a different price or give you a different quality of service because you used them. Where the law of your region requires your consent before information is collected for advertising or analytics, the game or its publishing service asks for that consent before such collection starts, and you may change your answer later.

22. LINKS TO OTHER SERVICES

Advertisements, the store page of the game and the pages of our partners may lead you to websites and applications that we do not run. This policy does not apply to them; please read their own privacy policies.

23. CHANGES TO THIS POLICY

We may change this policy when the game, our partners or the law change. The current version is always shown on this page in the game, with the date of its last change at the top. If a change is important, we will tell you in the game before it takes effect. If you go on playing after a change takes effect, the changed policy applies to you.

24. CONTACT

If you have any question about this policy or about the information that the game collects, or if you want to use one of the rights described above, please write to the studio at the contact address shown on this page or on the store page of the game. We answer every message as soon as we can, and at the latest within the time that the law allows.)policy";

} // namespace

// The registered names are strings, apart from the C++ identifiers, so renaming a member here does
// not rename it for whoever looks it up by name. Of the methods only the Set without arguments is
// registered; the form that takes a name and an address, like Show, is reached from C++ alone.
TESSERA_REFLECT(UIPrivacyPolicy) {
    t.Field("settings", &UIPrivacyPolicy::settings);
    t.Field("label", &UIPrivacyPolicy::label);
    // This is the whole text passed to the formatter, not a title or a key. A replacement set here
    // is therefore read as a format string: {0} becomes the studio name and {1} the contact
    // address, and any other brace counts as formatting syntax too.
    t.Field("privacyPolicy", &UIPrivacyPolicy::privacyPolicy);
    // Set has two overloads, so its bare address does not say which one is meant. The cast picks
    // the one without parameters; dropping it would leave the choice open and the line would not
    // compile.
    t.Operation("Set", static_cast<void (UIPrivacyPolicy::*)()>(&UIPrivacyPolicy::Set));
}

// The field starts with the built-in policy, so a component whose policy nobody sets still has a
// full text to show. The default is put in only here: if the field is later set to an empty text,
// Show formats that empty text and does not fall back to the built-in one.
UIPrivacyPolicy::UIPrivacyPolicy() : privacyPolicy(DefaultPolicy()) {}

// Gives the built-in policy without its first character. In the raw literal character 0 is the
// line break and character 1 is the P of the heading, so substr(1) begins exactly at the heading;
// the blank lines further down are kept. If the literal were ever changed to begin on the same
// line as its delimiter, this would cut off the first letter instead. The result is a view into a
// constant that lives as long as the program, so callers may hold it without copying, and nothing
// is allocated here.
std::string_view UIPrivacyPolicy::DefaultPolicy() {
    // The raw text opens with a line break after the delimiter; the policy starts after it.
    return kPrivacyPolicy.substr(1);
}

// The form for a button or scene event, which has no arguments to give. It reads the name and
// address at the moment of the call, so a change in the settings is picked up by the next call and
// not by a label already filled. It goes straight to Show and not through the other overload, so
// it does not write that overload's log line.
void UIPrivacyPolicy::Set() {
    // Settings assigned beforehand win; the shared instance is asked for only when the field is
    // empty. It is then stored in the field, so later calls reuse it and do not look it up again.
    if (!settings) {
        settings = StudioSettings::Instance();
    }
    // Both values are read through settings without a further check, so a settings object has to
    // be in place at this point, either assigned or found by the step above.
    Show(settings->Name, settings->ContactEmail);
}

// The form for code that already knows the studio. It neither reads nor fills the settings field,
// so the values passed here serve this one call: a later Set without arguments goes back to the
// settings. Both arguments are views that are only read during the call, so the caller's strings
// have to stay alive until it returns, but no longer.
void UIPrivacyPolicy::Set(std::string_view studioName, std::string_view studioContactEmail) {
    // Logged before Show looks at the label, so the line appears even when there is no label and
    // nothing is displayed; in that case a warning follows it. Here {0} and {1} are filled in the
    // same order as in the policy, name first and address second.
    engine::Log(engine::StringFormat("<color=magenta> UIPrivacyPolicy.Set({0}, {1}) </color>",
                                     studioName, studioContactEmail),
                name());
    Show(studioName, studioContactEmail);
}

// The common end of both Set forms and the one place here that writes the label. It stores neither
// the name nor the address, and it leaves the policy field as it was, with its format items still
// in place. That is why it can run again with other values: each call formats from the unfilled
// text and not from the result of the call before.
void UIPrivacyPolicy::Show(std::string_view studioName, std::string_view studioContactEmail) {
    // A missing label is reported and ends the call before any formatting, so the caller gets no
    // error back and only the log tells that nothing was shown. Assigning the label later does not
    // show the text by itself; Set has to be called again.
    if (!label) {
        engine::LogWarning("UIPrivacyPolicy: no label to show the policy in", name());
        return;
    }
    // The policy is the format string and the two arguments fill its items. A policy of "{0}:
    // write to {1}" with the name Acorn and the address Desk 4 gives "Acorn: write to Desk 4". The
    // built-in text has no items, so it comes out unchanged whatever the arguments are, and
    // neither value appears in this label; a screen that must show them needs another text for
    // them or a policy with the items. Anyone who edits the built-in text has to keep braces out
    // of it for the same reason: it passes through the formatter here.
    label->SetText(engine::StringFormat(privacyPolicy, studioName, studioContactEmail));
}

} // namespace game
