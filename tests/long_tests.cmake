# The tests that take longest (seconds on two cores, roughly): each runs in a
# process of its own and starts first, so that none of them begins near the
# end of a run and leaves the other cores idle while it finishes. ctest uses
# its own measured costs once a build folder has run the tests; a fresh clone
# has none. Read by register_suites.cmake; a name that is no longer a test is
# ignored. Names are GoogleTest's, "Suite.Case".
set(zembrota_long_tests
  "Locales/Answerable.EveryNativeSuggestionOfEveryDemoModel/es" 64
  "BrowserPages.EveryViewWorksInChromium" 80
  "ChartsInTheBrowser.EveryKindAMixedPageAndAHostileValue" 72
  "AskTableOnPostgresql.EveryAskOfTheTable" 69
  "BrowserApp.SignInChatSettingsScopeAndSpanish" 54
  "BrowserApp.TheSpanishPagesShowNoEnglishTextOfTheSystemsOwn" 50
  "ChartsInTheBrowser.TheAskPageShowsItsChart" 63
  "Locales/Answerable.EveryNativeSuggestionOfEveryDemoModel/en" 27
  "AskTableOnMariadb.EveryAskOfTheTable" 19
  "BrowserApp.AConnectorRegisteredByTheAdminAnswersAUsersScopedChat" 38
  "BrowserViews.CardsGraphsPicturesAndTheChatPagesInEnglishAndSpanish" 30
  "SavingsReportsInTheBrowser.TheThreeReportPagesDraw" 40
  "BrowserSuggestions.PanelClickAndTheRephrasingButtons" 35
  "AskInjection.HostileAsksLeaveThePostgresqlDatabaseUnchanged" 16
  "AskInjection.HostileAsksLeaveTheMariadbDatabaseUnchanged" 16
  "AskAccuracy.PostgresCopyAnswersAsSqliteDoes" 14
  "AskAccuracy.SpiderFolderKeepsTheReadmeFiguresOnSqlite" 12
  "OwnDatabases.EveryAskAnsweredOnPostgres" 23
  "QueryActionsOnPostgres.QueryGroupAndARefusedCte" 12
  "Databases/SuggestionPanels.WithTheScriptedProviderAllFiveFill/PostgreSQL" 12
  "Databases/SuggestionPanels.WithoutAProviderThePagesAnswerWithoutAnLLM/PostgreSQL" 12
  "Databases/MechanismStore.DiscoveryCreatesOneResultPerEntityTypeAndReusesIt/PostgreSQL" 12
  "Databases/MechanismStore.AFailedSentenceLeavesNoRowsAndTheOthersAreCommitted/PostgreSQL" 12
  "Databases/MechanismStore.AnAlertRunLinksExactlyTheRecordsTheSentencesQuerySelects/PostgreSQL" 12
  "Databases/MechanismStore.ParallelRunsKeepOneResultPerNameAndEachLinkOnce/PostgreSQL" 11
  "AskWithPlan.OnAPostgreSqlHostDatabase" 10)
