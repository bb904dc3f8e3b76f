# Read by ctest after the test programs have listed their tests: the tests that
# take longest start first, so that none of them begins near the end of a run
# and leaves the other cores idle while it finishes. ctest uses its own
# measured costs once a build folder has run the tests; a fresh clone has
# none, and without these it starts the tests in the order they are listed,
# where the slowest come late. The numbers only rank the tests (seconds on
# two cores, roughly); a name that is no longer a test is ignored, so a
# parameterised test is named in full, as ctest lists it (with GoogleTest's
# "  # GetParam() = ..." suffix).
set(zembrota_long_tests
  "Locales/Answerable.EveryNativeSuggestionOfEveryDemoModel/es  # GetParam() = \"es\"" 64
  "BrowserPages.EveryViewWorksInChromium" 80
  "ChartsInTheBrowser.EveryKindAMixedPageAndAHostileValue" 72
  "AskTableOnPostgresql.EveryAskOfTheTable" 69
  "BrowserApp.SignInChatSettingsScopeAndSpanish" 54
  "ChartsInTheBrowser.TheAskPageShowsItsChart" 63
  "Locales/Answerable.EveryNativeSuggestionOfEveryDemoModel/en  # GetParam() = \"en\"" 27
  "AskTableOnMariadb.EveryAskOfTheTable" 19
  "BrowserApp.AConnectorRegisteredByTheAdminAnswersAUsersScopedChat" 38
  "SavingsReportsInTheBrowser.TheThreeReportPagesDraw" 40
  "BrowserSuggestions.PanelClickAndTheRephrasingButtons" 35
  "AskInjection.HostileAsksLeaveThePostgresqlDatabaseUnchanged" 16
  "AskInjection.HostileAsksLeaveTheMariadbDatabaseUnchanged" 16
  "AskAccuracy.PostgresCopyAnswersAsSqliteDoes" 14
  "OwnDatabases.EveryAskAnsweredOnPostgres" 23
  "QueryActionsOnPostgres.QueryGroupAndARefusedCte" 12
  "Databases/SuggestionPanels.WithTheScriptedProviderAllFiveFill/PostgreSQL  # GetParam() = 4-byte object <01-00 00-00>" 12
  "Databases/SuggestionPanels.WithoutAProviderThePagesAnswerWithoutAnLLM/PostgreSQL  # GetParam() = 4-byte object <01-00 00-00>" 12
  "Databases/MechanismStore.DiscoveryCreatesOneResultPerEntityTypeAndReusesIt/PostgreSQL  # GetParam() = 4-byte object <01-00 00-00>" 12
  "Databases/MechanismStore.AFailedSentenceLeavesNoRowsAndTheOthersAreCommitted/PostgreSQL  # GetParam() = 4-byte object <01-00 00-00>" 12
  "Databases/MechanismStore.AnAlertRunLinksExactlyTheRecordsTheSentencesQuerySelects/PostgreSQL  # GetParam() = 4-byte object <01-00 00-00>" 12
  "Databases/MechanismStore.ParallelRunsKeepOneResultPerNameAndEachLinkOnce/PostgreSQL  # GetParam() = 4-byte object <01-00 00-00>" 11
  "AskWithPlan.OnAPostgreSqlHostDatabase" 10)
list(LENGTH zembrota_long_tests zembrota_long_count)
math(EXPR zembrota_long_last "${zembrota_long_count} - 1")
foreach(i RANGE 0 ${zembrota_long_last} 2)
  math(EXPR j "${i} + 1")
  list(GET zembrota_long_tests ${i} name)
  list(GET zembrota_long_tests ${j} cost)
  set_tests_properties("${name}" PROPERTIES COST ${cost})
endforeach()
