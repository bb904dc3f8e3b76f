# Read by ctest after the test programs have listed their tests: the tests that
# take longest start first, so that none of them begins near the end of a run
# and leaves the other cores idle while it finishes. ctest uses its own
# measured costs once a build folder has run the tests; a fresh clone has
# none, and without these it starts the tests in the order they are listed,
# where the slowest come late. The numbers only rank the tests (seconds on
# two cores, roughly); a name that is no longer a test is ignored.
set(zembrota_long_tests
  "Locales/Answerable.EveryNativeSuggestionOfEveryDemoModel/es" 60
  "BrowserPages.EveryViewWorksInChromium" 50
  "ChartsInTheBrowser.EveryKindAMixedPageAndAHostileValue" 50
  "AskTableOnPostgresql.EveryAskOfTheTable" 35
  "BrowserApp.SignInChatSettingsScopeAndSpanish" 30
  "ChartsInTheBrowser.TheAskPageShowsItsChart" 25
  "Locales/Answerable.EveryNativeSuggestionOfEveryDemoModel/en" 25
  "AskTableOnMariadb.EveryAskOfTheTable" 20
  "BrowserApp.AConnectorRegisteredByTheAdminAnswersAUsersScopedChat" 20
  "SavingsReportsInTheBrowser.TheThreeReportPagesDraw" 18
  "BrowserSuggestions.PanelClickAndTheRephrasingButtons" 17
  "AskInjection.HostileAsksLeaveThePostgresqlDatabaseUnchanged" 16
  "AskInjection.HostileAsksLeaveTheMariadbDatabaseUnchanged" 16
  "AskAccuracy.PostgresCopyAnswersAsSqliteDoes" 14
  "OwnDatabases.EveryAskAnsweredOnPostgres" 13
  "QueryActionsOnPostgres.QueryGroupAndARefusedCte" 12
  "Databases/SuggestionPanels.WithTheScriptedProviderAllFiveFill/PostgreSQL" 12
  "Databases/SuggestionPanels.WithoutAProviderThePagesAnswerWithoutAnLLM/PostgreSQL" 12
  "Databases/MechanismStore.DiscoveryCreatesOneResultPerEntityTypeAndReusesIt/PostgreSQL" 12
  "Databases/MechanismStore.AFailedSentenceLeavesNoRowsAndTheOthersAreCommitted/PostgreSQL" 12
  "Databases/MechanismStore.AnAlertRunLinksExactlyTheRecordsTheSentencesQuerySelects/PostgreSQL" 12
  "Databases/MechanismStore.ParallelRunsKeepOneResultPerNameAndEachLinkOnce/PostgreSQL" 11
  "AskWithPlan.OnAPostgreSqlHostDatabase" 10)
list(LENGTH zembrota_long_tests zembrota_long_count)
math(EXPR zembrota_long_last "${zembrota_long_count} - 1")
foreach(i RANGE 0 ${zembrota_long_last} 2)
  math(EXPR j "${i} + 1")
  list(GET zembrota_long_tests ${i} name)
  list(GET zembrota_long_tests ${j} cost)
  set_tests_properties("${name}" PROPERTIES COST ${cost})
endforeach()
