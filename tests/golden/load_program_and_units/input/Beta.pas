unit Beta;

interface

type
  {* Counts steps. }
  TCounter = class
  private
    FCount: Integer;
  public
    {* One step more. }
    procedure Step;
  end;

implementation

end.
