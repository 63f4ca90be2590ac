unit Beta;

interface

var
  {* How many. }
  Count: Integer;

implementation

end.
