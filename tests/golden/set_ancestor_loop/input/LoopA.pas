{* One half of a loop of ancestors. }
unit LoopA;

interface

uses
  LoopB;

type
  {* Derived from TB, which is derived from TA again. }
  TA = class(TB)
    {* Runs. }
    procedure Run;
  end;

  {* Derived from itself. }
  TSelf = class(TSelf)
  end;

implementation

end.
