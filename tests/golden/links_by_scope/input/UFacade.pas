unit UFacade;

interface

uses
  UCore, My.Base;

type
  /// <summary>The core's status, shown here again.</summary>
  TStatus = UCore.TStatus;
  /// <summary>An alias of a class.</summary>
  TBase = TBaseImpl;

implementation

end.
