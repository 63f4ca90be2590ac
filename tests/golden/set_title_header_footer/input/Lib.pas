{* A small library. }
unit Lib;

interface

type
  {* A counter with a private state. }
  TCounter = class
  private
    {* The count so far. }
    FCount: Integer;
    procedure Bump;
  public
    {* Adds one. }
    procedure Increment;
    property Count: Integer read FCount;
  end;

{* Makes a counter. }
function NewCounter: TCounter;

implementation

end.
